// The detail dialog of an installed skill or of a catalogue entry: metadata only, never SKILL.md.
import { Dialog } from '../Dialog';
import { texts } from './fixedTexts';

export interface SkillDetail {
  name: string;
  note: string;
  code: string;
  version: string;
  /** "来源" and "状态" of an installed skill; a catalogue entry has neither. */
  source?: string;
  status?: string;
  description: string;
  tags: string[];
}

export function SkillDetailDialog({ detail, onClose }: { detail: SkillDetail | null; onClose: () => void }) {
  if (!detail) return null;
  const badges: [string, string | undefined][] = [
    [texts.fieldVersion, detail.version],
    [texts.fieldSource, detail.source],
    [texts.fieldStatus, detail.status],
  ];
  return (
    <Dialog open onClose={onClose} title={detail.name} className="skills-dialog">
      <p className="skills-note">{detail.note}</p>
      <dl className="skills-detail">
        <dt>{texts.fieldCode}</dt>
        <dd>{detail.code}</dd>
        {badges
          .filter(([, value]) => value !== undefined)
          .map(([label, value]) => (
            <div key={label} className="skills-detail-row">
              <dt>{label}</dt>
              <dd>
                <span className="skills-badge">{value}</span>
              </dd>
            </div>
          ))}
      </dl>
      <h4>{texts.introduction}</h4>
      <p className="skills-description-full">{detail.description || texts.noDescription}</p>
      {detail.tags.length > 0 && (
        <>
          <h4>{texts.tags}</h4>
          <div className="skills-badges">
            {detail.tags.map((tag) => (
              <span key={tag} className="skills-badge">
                {tag}
              </span>
            ))}
          </div>
        </>
      )}
      <div className="dialog-actions">
        <button type="button" className="button" onClick={onClose}>
          {texts.close}
        </button>
      </div>
    </Dialog>
  );
}
