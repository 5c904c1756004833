import { isRouteErrorResponse, Link, useRouteError } from 'react-router-dom';

// The error element of every route. Its texts are fixed and do not change with the language.
const texts = {
  heading: 'Application Error',
  line: 'The app hit an unexpected error. Please go back to Home and retry.',
  unknown: 'Unknown error',
  back: 'Back to Home',
};

export function errorText(error: unknown): string {
  if (isRouteErrorResponse(error)) return `${error.status} ${error.statusText}`;
  if (error instanceof Error) return error.message;
  return texts.unknown;
}

export function RouteErrorPage() {
  const error = useRouteError();
  return (
    <div className="error-page">
      <div className="error-card">
        <h1>{texts.heading}</h1>
        <p>{texts.line}</p>
        <pre>{errorText(error)}</pre>
        <Link to="/">{texts.back}</Link>
      </div>
    </div>
  );
}
