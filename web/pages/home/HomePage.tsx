export function HomePage() {
  return (
    <main>
      <h1>Vorendale</h1>
      <p>Your research assistant is getting ready.</p>
    </main>
  );
}
