import { useStore } from '../state/useStore';
import { messagesStore, type Messages } from './messages';

/** The current catalogue and formatters; screens are drawn only once a catalogue is loaded. */
export function useMessages(): Messages {
  const messages = useStore(messagesStore);
  if (!messages) throw new Error('The message catalogue is not loaded yet');
  return messages;
}
