// The chart's colours, as the desktop takes them from its palette: greys between the text and
// the background, the highlight for a range, curves and cell maps lighter on a dark background.
export interface ChartColours {
  background: string;
  text: string;
  frame: string;
  grid: string;
  zeroLine: string;
  cellBackground: string;
  cellSeparator: string;
  cursor: string;
  highlight: string;
  selectionShade: string;
  selectionEdge: string;
  stripBackground: string;
  hint: string;
  band: string;
  curves: string[];
  cellMaps: string[];
}

type Rgb = [number, number, number];

function mixed(from: Rgb, to: Rgb, share: number): Rgb {
  return [0, 1, 2].map((i) => Math.round(from[i] + (to[i] - from[i]) * share)) as Rgb;
}

const css = (rgb: Rgb, alpha = 1) => (alpha === 1 ? `rgb(${rgb.join(',')})` : `rgba(${rgb.join(',')},${alpha})`);

export function chartColours(dark: boolean): ChartColours {
  const base: Rgb = dark ? [30, 30, 30] : [255, 255, 255];
  const text: Rgb = dark ? [230, 230, 230] : [0, 0, 0];
  const highlight: Rgb = dark ? [90, 150, 230] : [60, 120, 200];
  const grey = (lightGrey: number) => css(mixed(text, base, lightGrey / 255));
  return {
    background: css(base),
    text: grey(48),
    frame: grey(176),
    grid: grey(232),
    zeroLine: grey(150),
    cellBackground: grey(248),
    cellSeparator: grey(226),
    cursor: grey(20),
    highlight: css(text),
    selectionShade: css(highlight, 45 / 255),
    selectionEdge: css(highlight),
    stripBackground: css(mixed(highlight, base, 0.9)),
    hint: grey(128),
    band: css(highlight, 50 / 255),
    curves: dark ? ['rgb(255,107,107)', 'rgb(90,170,255)', 'rgb(110,205,110)'] : ['rgb(214,39,40)', 'rgb(31,119,180)', 'rgb(44,160,44)'],
    cellMaps: dark ? ['rgb(255,150,60)', 'rgb(180,145,230)'] : ['rgb(255,127,14)', 'rgb(148,103,189)'],
  };
}
