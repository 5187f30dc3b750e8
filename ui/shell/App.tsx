import { Suspense } from 'react';
import { CloseConfirm } from './CloseConfirm';
import { SaveFailedNotice } from './SaveFailedNotice';
import { isWholeWindow, routeStore } from '../state/route';
import { screens } from './screens';
import { Sidebar } from './Sidebar';
import { Spinner } from '../widgets/Spinner';
import { Toasts } from './ToastStack';
import { TopBar } from './TopBar';
import { useStoreSelect } from '../state/useStore';

export interface AppProps {
  readonly closeAnyway: () => void;
}

export function App({ closeAnyway }: AppProps) {
  const screen = useStoreSelect(routeStore, (route) => route.screen);
  const Screen = screens[screen];
  const content = (
    <Suspense fallback={<Spinner />}>
      <Screen />
    </Suspense>
  );
  return (
    <>
      {isWholeWindow(screen) ? (
        <div className="whole-window">
          {screen === 'exam' ? null : <SaveFailedNotice floating />}
          {content}
        </div>
      ) : (
        <div className="shell">
          <Sidebar />
          <div className="shell-main">
            <TopBar />
            <SaveFailedNotice />
            <main className="page" key={screen}>
              {content}
            </main>
          </div>
        </div>
      )}
      <Toasts />
      <CloseConfirm closeAnyway={closeAnyway} />
    </>
  );
}
