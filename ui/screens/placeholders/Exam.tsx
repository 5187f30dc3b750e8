// Stands in until the exam player provides this screen. Like the real one, it shows nothing and
// returns home when no exam session is open.
import { useEffect } from 'react';
import { examSessionStore } from '../../shell/examState';
import { navigate } from '../../shell/route';
import { useStore } from '../../shell/useStore';

export default function Exam() {
  const session = useStore(examSessionStore);
  useEffect(() => {
    if (!session) navigate({ screen: 'home' });
  }, [session]);
  return null;
}
