import './setup.css';
import { Icon } from '../../components/Icon';
import { useAppName, useLanguage } from '../../i18n/useLanguage';
import type { Dependency } from '../../service/health';
import { SETUP_ATTEMPTS, useSetupPage } from './useSetupPage';

interface SetupPageProps {
  /** Given by the environment guard: leaving the page shows the guarded page. */
  onSkip?: () => void;
}

type Setup = ReturnType<typeof useSetupPage>;

function DependencyCard({ dep, setup }: { dep: Dependency; setup: Setup }) {
  const { t } = useLanguage();
  const open = setup.expanded === dep.id;
  const commands = setup.commands[dep.id];
  return (
    <li className="setup-card">
      <div className="setup-card-head">
        <strong>{dep.name}</strong>
        {dep.required && !dep.installed && <span className="badge danger">{t.setup.required}</span>}
        {!dep.required && <span className="badge">{t.setup.optional}</span>}
        <span className="setup-card-end">
          {dep.installed ? (
            <span className="setup-installed" role="img" aria-label={dep.name}>
              <Icon name="check" />
            </span>
          ) : (
            <button
              type="button"
              className="icon-button"
              aria-expanded={open}
              aria-label={dep.name}
              onClick={() => setup.setExpanded(open ? null : dep.id)}
            >
              <Icon name={open ? 'chevronDown' : 'expand'} />
            </button>
          )}
        </span>
      </div>
      <p className="setup-card-text">{dep.description}</p>
      {dep.installed && dep.version && (
        <p className="setup-card-text">
          {t.setup.version}: {dep.version}
        </p>
      )}
      {open &&
        commands &&
        (['npm', 'brew'] as const).map((kind) => {
          const command = commands[kind];
          if (!command) return null;
          const key = `${dep.id}:${kind}`;
          return (
            <div key={kind} className="setup-command">
              <code className="setup-command-text">{command}</code>
              <button type="button" className="button" onClick={() => void setup.run(command)}>
                {t.setup.run}
              </button>
              <button
                type="button"
                className="button"
                aria-label={t.setup.copy}
                onClick={() => void setup.copy(key, command)}
              >
                {setup.copied === key ? <Icon name="check" /> : t.setup.copy}
              </button>
            </div>
          );
        })}
    </li>
  );
}

/** The dependency check page, drawn without the frame. */
export function SetupPage({ onSkip }: SetupPageProps) {
  const { t } = useLanguage();
  const { replaceAppName } = useAppName();
  const setup = useSetupPage(onSkip);
  const loadingText =
    setup.attempt > 0 ? `${t.setup.connecting}... (${setup.attempt}/${SETUP_ATTEMPTS})` : t.setup.checking;
  return (
    <main className="setup-page">
      <h1>{replaceAppName(t.setup.title)}</h1>
      <p className="setup-subtitle">{t.setup.subtitle}</p>
      {setup.loading ? (
        <p role="status" className="setup-loading">
          <span className="spinner" aria-hidden="true" /> {loadingText}
        </p>
      ) : (
        <>
          {setup.error !== null && (
            <section className="setup-warning" role="alert">
              <strong className="setup-warning-title">
                <Icon name="alert" /> {t.setup.apiError}
              </strong>
              <p>{t.setup.apiErrorHint}</p>
              <pre>{setup.error}</pre>
              <button type="button" className="button" onClick={() => void setup.reload()}>
                {t.setup.retry}
              </button>
            </section>
          )}
          {setup.error === null && setup.dependencies.length === 0 && (
            <p className="setup-subtitle">{t.setup.noDeps}</p>
          )}
          <ul className="setup-list">
            {setup.dependencies.map((dep) => (
              <DependencyCard key={dep.id} dep={dep} setup={setup} />
            ))}
          </ul>
        </>
      )}
      <footer className="setup-footer">
        <button type="button" className="button" onClick={() => void setup.reload()}>
          {t.setup.refresh}
        </button>
        <span>
          {!setup.allRequiredInstalled && (
            <button type="button" className="button" onClick={() => void setup.leave()}>
              {t.setup.skipForNow}
            </button>
          )}
          <button type="button" className="button primary" disabled={setup.blocked} onClick={() => void setup.leave()}>
            {setup.allRequiredInstalled ? t.setup.continue : t.setup.installRequired}
          </button>
        </span>
      </footer>
    </main>
  );
}
