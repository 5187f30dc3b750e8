// Names of the media files that a test package refers to.

const RECORDING_NAME = /\.(?:ogg|mp3|m4a|wav|aac)$/i;

/** Names that are treated as recordings when they must be fetched again. */
export function isRecordingName(name: string): boolean {
  return RECORDING_NAME.test(name);
}

/** A bare file name: no folder, no address, nothing that climbs out of the test's folder. */
export function isBareMediaName(name: string): boolean {
  return /^[A-Za-z0-9][A-Za-z0-9._-]*$/.test(name) && !name.includes('..');
}
