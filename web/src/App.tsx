import { HomePage } from '../pages/home/HomePage';

export function App() {
  return <HomePage />;
}
