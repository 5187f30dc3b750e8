// What the connection form says when connecting fails. The form is Settings itself, so a refused
// access code asks for the code again here, not to "connect again in Settings".
import { errorMessage } from '../../centre/errors';
import type { Catalogue } from '../../i18n/catalogues/en';

export function connectFailureText(m: Pick<Catalogue, 'errors' | 'centre'>, code: string): string {
  return code === 'unauthorized' ? m.centre.unauthorizedHere : errorMessage(m, code);
}
