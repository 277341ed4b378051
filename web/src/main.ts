import './styles.css';
import { App } from './views/App';

const app = new App(document.getElementById('app')!);
// The tests reach the page's state through this.
(window as unknown as { kovelo: App }).kovelo = app;
