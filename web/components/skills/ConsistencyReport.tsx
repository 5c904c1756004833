// The registry consistency report last received.
import type { SkillConsistencyReport } from '../../shell/skills';
import { texts } from './fixedTexts';

export function ConsistencyReport({ report }: { report: SkillConsistencyReport }) {
  return (
    <section className={`skills-box ${report.isConsistent ? 'green' : 'amber'}`} aria-label={texts.reportTitle}>
      <div className="skills-report-head">
        <div>
          <strong>{texts.reportTitle}</strong>
          <p>{texts.reportCounts(report.scannedSkillCount, report.registrySkillCount)}</p>
        </div>
        <span>{report.isConsistent ? texts.reportOk : texts.reportProblems(report.issues.length)}</span>
      </div>
      {!report.isConsistent && (
        <ul className="skills-report-issues">
          {report.issues.map((issue, index) => (
            <li key={index}>
              <span className={`skills-badge ${issue.severity === 'error' ? 'red' : 'amber'}`}>
                {issue.severity === 'error' ? texts.severityError : texts.severityWarning}
              </span>
              {issue.skillCode && <code>{issue.skillCode}</code>}
              <span>{issue.message}</span>
              {issue.path && <span className="skills-muted skills-path">{issue.path}</span>}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
