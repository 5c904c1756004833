/** A table whose first row is the sticky header; `numbered` adds a sticky "#" column counting from 2. */
export function PreviewTable({
  rows,
  numbered = false,
  testId,
}: {
  rows: string[][];
  numbered?: boolean;
  testId?: string;
}) {
  const [header, ...body] = rows;
  return (
    <div className="preview-table-scroll">
      <table className="preview-table" data-testid={testId}>
        <thead>
          <tr>
            {numbered && <th className="row-number">#</th>}
            {header.map((cell, i) => (
              <th key={i}>{cell}</th>
            ))}
          </tr>
        </thead>
        <tbody>
          {body.map((row, r) => (
            <tr key={r}>
              {numbered && <td className="row-number">{r + 2}</td>}
              {row.map((cell, i) => (
                <td key={i}>{cell}</td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
