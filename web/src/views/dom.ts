// Small helpers that make the page's elements.
export function element<K extends keyof HTMLElementTagNameMap>(
  tag: K, className = '', text = '',
): HTMLElementTagNameMap[K] {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text) made.textContent = text;
  return made;
}

export function button(text: string, action: () => void, title = ''): HTMLButtonElement {
  const made = element('button', '', text);
  made.type = 'button';
  if (title) made.title = title;
  made.addEventListener('click', action);
  return made;
}
