import type { AgentPlan } from '../../agent/events';
import { useLanguage } from '../../i18n/useLanguage';
import { fillPlaceholders } from '../../i18n/translate';

const MARKERS: Record<string, string> = { completed: '✓', cancelled: '✕', failed: '!', in_progress: '•' };

export function PlanCard({
  plan,
  awaitingApproval,
  onApprove,
  onReject,
}: {
  plan: AgentPlan;
  awaitingApproval: boolean;
  onApprove: () => void;
  onReject: () => void;
}) {
  const { t } = useLanguage();
  const badge = awaitingApproval
    ? t.task.pendingApproval
    : plan.steps.some((s) => s.status === 'cancelled')
      ? t.task.planCancelled
      : plan.steps.length > 0 && plan.steps.every((s) => s.status === 'completed')
        ? t.task.planCompleted
        : null;
  return (
    <section className="plan-card" aria-label={t.task.executionPlan}>
      <header>
        <h3>{t.task.executionPlan}</h3>
        {badge && <span className="badge">{badge}</span>}
      </header>
      <p>
        <strong>{t.task.goal}</strong> {plan.goal}
      </p>
      <p>
        <strong>{fillPlaceholders(t.task.stepsCount, { count: plan.steps.length })}</strong>
      </p>
      <ol className="plan-steps">
        {plan.steps.map((step, i) => (
          <li key={step.id ?? i} data-status={step.status ?? 'pending'}>
            <span className="step-marker">{MARKERS[step.status ?? ''] ?? i + 1}</span>
            <span className={step.status === 'cancelled' ? 'struck' : undefined}>{step.description}</span>
          </li>
        ))}
      </ol>
      {plan.notes && (
        <p>
          <strong>{t.task.notes}</strong> {plan.notes}
        </p>
      )}
      {awaitingApproval && (
        <div className="plan-actions">
          <button type="button" className="button" onClick={onReject}>
            {t.task.cancel}
          </button>
          <button type="button" className="button primary" onClick={onApprove}>
            {t.task.startExecution}
          </button>
        </div>
      )}
    </section>
  );
}
