// Saving a file the worker writes: chunk by chunk to the file the user picks where the browser
// lets a page write files (the File System Access API), else gathered into a Blob and
// downloaded under the proposed name.
import type { CoreClient } from './CoreClient';
import type { FileRequest, FileStart } from '../worker/protocol';

interface SavePicker {
  showSaveFilePicker?: (options: { suggestedName: string }) => Promise<FileSystemFileHandle>;
}

// Downloads the blob under the name.
export function downloadBlob(blob: Blob, name: string): void {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
}

// Saves the file; what the core refuses (a range without samples, say) comes back as the message.
export async function saveFile(client: CoreClient, session: number, request: FileRequest): Promise<string> {
  const start = await client.call<FileStart>('startFile', [session, request]);
  if (start.refusal) return start.refusal;
  const next = () => client.call<Uint8Array>('nextChunk', [start.stream]);
  const picker = (window as SavePicker).showSaveFilePicker;
  if (picker) {
    let handle: FileSystemFileHandle;
    try {
      handle = await picker({ suggestedName: start.name });
    } catch {
      // The picker was closed: nothing is written.
      await client.call('endFile', [start.stream]);
      return '';
    }
    const writable = await handle.createWritable();
    for (let chunk = await next(); chunk.length > 0; chunk = await next()) await writable.write(chunk as BufferSource);
    await writable.close();
    return '';
  }
  const parts: BlobPart[] = [];
  for (let chunk = await next(); chunk.length > 0; chunk = await next()) parts.push(chunk as BlobPart);
  downloadBlob(new Blob(parts, { type: request.kind === 'kvd' ? 'application/octet-stream' : 'text/csv' }), start.name);
  return '';
}
