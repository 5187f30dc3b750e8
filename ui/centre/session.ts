// The candidate's link to their centre. How it is provisioned is decided with the rooms work;
// until then nothing provides one, and every reader must cope with its absence.

export interface CentreSession {
  /** The centre API base address; always ends in "/". */
  base: string;
  token: string;
  centreName: string;
  candidateName: string;
}

export function currentCentreSession(): CentreSession | null {
  return null;
}
