// The Today card at the top of the side navigation: a progress ring and three lines.
import type { TodayStats } from "./figures";

const R = 18;
const CIRC = 2 * Math.PI * R;

// The es-AR short names without full stops, written out so every engine shows the same text.
const WEEKDAYS = ["dom", "lun", "mar", "mié", "jue", "vie", "sáb"];
const MONTHS = ["ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sept", "oct", "nov", "dic"];

/** "Hoy · jue, 5 mar": today's date as the es-AR locale writes it, without its full stops. */
export function todayHeading(now: Date = new Date()): string {
  return `Hoy · ${WEEKDAYS[now.getDay()]}, ${now.getDate()} ${MONTHS[now.getMonth()]}`;
}

export function TodayCard({ stats, on, onClick }: { stats: TodayStats; on: boolean; onClick: () => void }) {
  const share = stats.total ? stats.done / stats.total : 0;
  return (
    <button type="button" className={on ? "today-card on" : "today-card"} onClick={onClick}>
      <span className="ring">
        <svg width={46} height={46} viewBox="0 0 46 46" aria-hidden="true">
          <defs>
            <linearGradient id="rg" x1="0" y1="0" x2="1" y2="1">
              <stop offset="0" stopColor="#8B3DFF" />
              <stop offset="1" stopColor="#5B16E0" />
            </linearGradient>
          </defs>
          <circle cx={23} cy={23} r={R} fill="none" stroke="var(--g-line-strong)" strokeWidth={4} />
          <circle
            cx={23}
            cy={23}
            r={R}
            fill="none"
            stroke="url(#rg)"
            strokeWidth={4}
            strokeLinecap="round"
            strokeDasharray={CIRC}
            strokeDashoffset={CIRC * (1 - share)}
            transform="rotate(-90 23 23)"
          />
        </svg>
        <b>
          {Math.round(share * 100)}
          <small>%</small>
        </b>
      </span>
      <span className="tc-txt">
        <b>{todayHeading()}</b>
        <span>{stats.total ? `${stats.done} de ${stats.total} hechas` : "Nada para hoy todavía"}</span>
        <small>{stats.next ? `Próxima: ${stats.next.title} · ${stats.next.time}` : "Sin reuniones pendientes"}</small>
      </span>
    </button>
  );
}
