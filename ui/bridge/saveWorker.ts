// The worker that sends the library's saves to the host (see saveBody.ts).
import { BodyAssembler, storeMessage, type BodyAnswer, type BodyMessage } from './saveBody';
import { callHostWithBytes, callHostWithText } from './channel';

const assembler = new BodyAssembler();
const host = {
  whole: async (body: Uint8Array<ArrayBuffer>, headers: Record<string, string>) => {
    await callHostWithText<null>('library_save', body, headers);
  },
  patch: async (body: Uint8Array<ArrayBuffer>, headers: Record<string, string>) => {
    await callHostWithBytes<null>('library_patch', body, headers);
  },
};
const scope = self as unknown as {
  onmessage: ((event: MessageEvent<BodyMessage>) => void) | null;
  postMessage(answer: BodyAnswer): void;
};

// Messages are handled one at a time, in order: pieces a later message relies on were stored by
// the earlier ones, and each patch builds on the document the one before it stored.
let queue: Promise<void> = Promise.resolve();
scope.onmessage = ({ data }) => {
  queue = queue.then(async () => scope.postMessage(await storeMessage(assembler, host, data)));
};
