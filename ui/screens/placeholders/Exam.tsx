// Stands in until the exam player provides this screen. Like the real one, it shows nothing and
// returns home when no exam session is open.
import { useEffect } from 'react';
import { examSessionStore } from '../../exam/examState';
import { navigate } from '../../state/route';
import { useStore } from '../../state/useStore';

export default function Exam() {
  const session = useStore(examSessionStore);
  useEffect(() => {
    if (!session) navigate({ screen: 'home' });
  }, [session]);
  return null;
}
