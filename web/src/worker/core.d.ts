// The core's WebAssembly module, built from web/core into the build folder.
declare module '@kovelo-core' {
  const KoveloCore: (options?: { wasmBinary?: ArrayBuffer | Uint8Array; locateFile?: (name: string) => string }) => Promise<any>;
  export default KoveloCore;
}
