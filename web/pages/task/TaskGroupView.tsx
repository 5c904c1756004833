import { useEffect, useState } from 'react';
import { useLanguage } from '../../i18n/useLanguage';
import { fillPlaceholders } from '../../i18n/translate';
import { MarkdownContent } from '../../components/markdown/MarkdownContent';
import type { TaskGroup, ToolCall } from './messageGroups';
import { ToolDialog } from './ToolDialog';
import { cut, mainArgument, skillBadge, summarizeTool, toolDisplayName } from './toolSummary';

function ToolRow({ call, running }: { call: ToolCall; running: boolean }) {
  const { t } = useLanguage();
  const name = call.use.name ?? '';
  const summary = summarizeTool(name, call.result, t.task.skills, running);
  const argument = mainArgument(name, call.use.input);
  const [open, setOpen] = useState(false);
  const content = (
    <>
      <span className="status-dot" />
      <span className="tool-name">{toolDisplayName(name, t.task.skills)}</span>
      {name === 'Skill' && <span className="badge">{skillBadge(call.result, running)}</span>}
      {argument && <span className="tool-argument">({cut(argument, 60)})</span>}
      <div className="tool-summary">└ {summary.text}</div>
    </>
  );
  // The running row has nothing to show yet; every other row opens its details.
  return (
    <li className="tool-row" data-status={summary.status}>
      {running ? (
        content
      ) : (
        <button type="button" className="tool-row-button" onClick={() => setOpen(true)}>
          {content}
        </button>
      )}
      {open && <ToolDialog call={call} onClose={() => setOpen(false)} />}
    </li>
  );
}

export function TaskGroupView({ group, isRunning }: { group: TaskGroup; isRunning: boolean }) {
  const { t } = useLanguage();
  // Open while under way, closed once completed; a group completed already is drawn closed from the
  // start (drawn open and closed a frame later, it moved the conversation below it).
  const [open, setOpen] = useState(!group.completed);
  useEffect(() => {
    if (group.completed) setOpen(false);
  }, [group.completed]);
  return (
    <section className="task-group">
      <h4>
        <span className={group.completed ? 'check' : 'pulse-dot'}>{group.completed ? '✓' : ''}</span> {group.title}
      </h4>
      <button type="button" className="link-button" onClick={() => setOpen(!open)}>
        {open ? t.task.hideSteps : fillPlaceholders(t.task.showSteps, { count: group.tools.length })}
      </button>
      {open && (
        <div className="group-body">
          {group.summary && <MarkdownContent content={group.summary} />}
          {group.texts.map((text, i) => (
            <MarkdownContent key={i} content={text} />
          ))}
          <ul className="tool-rows">
            {group.tools.map((call, i) => (
              <ToolRow
                key={call.use.id ?? i}
                call={call}
                running={isRunning && !group.completed && i === group.tools.length - 1 && !call.result}
              />
            ))}
          </ul>
        </div>
      )}
    </section>
  );
}
