// The "Your centre" card of the settings screen: connecting this computer to the candidate's
// centre with the address and access code the centre gave them, and disconnecting.
export function CentreCard() {
  return null;
}
