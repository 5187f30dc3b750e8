// A passage's picture. A missing or failing picture is asked for once more through the session's
// repair and left out when that gives nothing usable either.
import { useEffect, useState } from 'react';
import type { ExamSession } from '../examState';

export function PassageImage({ session, name }: { session: ExamSession; name: string }) {
  const media = session.media ?? {};
  const given = Object.hasOwn(media, name) && media[name] ? (media[name] ?? null) : null;
  const [address, setAddress] = useState<string | null>(given);
  // The failed address being repaired ('' for a picture that was missing), or null.
  const [repairing, setRepairing] = useState<string | null>(given === null ? '' : null);
  const [asked, setAsked] = useState(given === null);
  const [gone, setGone] = useState(false);

  useEffect(() => {
    if (repairing === null || !session.repair) return;
    let live = true;
    session
      .repair(name, repairing)
      .catch(() => null)
      .then((next) => {
        if (!live) return;
        setRepairing(null);
        if (next) setAddress(next);
        else setGone(true);
      });
    return () => {
      live = false;
    };
  }, [repairing, session, name]);

  if (gone || repairing !== null || address === null) return null;
  return (
    <img
      className="passage-image"
      src={address}
      alt=""
      onError={() => {
        if (asked) {
          setGone(true);
        } else {
          setAsked(true);
          setRepairing(address);
        }
      }}
    />
  );
}
