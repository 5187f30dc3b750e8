import '../i18n/fonts.css';
import '../i18n/theme.css';
import './shell.css';
import '../screens/screens.css';
import { boot } from './boot';

const container = document.getElementById('root');
if (container) void boot(container);
