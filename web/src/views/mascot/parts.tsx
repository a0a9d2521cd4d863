// The drawn parts of the mascot's face that vary by mood: mouths and the extras around the body.
import type { ExtraName, MouthName } from "./moods";

const line = { fill: "none", stroke: "#FFFFFF", strokeLinecap: "round" as const };

export function Mouth({ name }: { name: MouthName }) {
  switch (name) {
    case "smile":
      return <path className="vdl-mouth" d="M213 335Q254 356 295 335" {...line} strokeWidth={12.5} />;
    case "grin":
      return (
        <path className="vdl-mouth" d="M208 330Q254 386 300 330Z" fill="#FFFFFF" stroke="#FFFFFF"
          strokeWidth={9} strokeLinejoin="round" />
      );
    case "osmall":
      return <ellipse className="vdl-mouth" cx={254} cy={344} rx={12} ry={14} fill="#FFFFFF" />;
    case "o":
      return <ellipse className="vdl-mouth" cx={254} cy={348} rx={19} ry={24} fill="#FFFFFF" />;
    case "side":
      return <path className="vdl-mouth" d="M232 346Q262 352 284 336" {...line} strokeWidth={12} />;
    case "talk":
      return <ellipse className="vdl-mouth vdl-talk" cx={254} cy={342} rx={22} ry={10} fill="#FFFFFF" />;
    case "flatsmall":
      return <path className="vdl-mouth" d="M240 344H268" {...line} strokeWidth={12} />;
    case "flat":
      return <path className="vdl-mouth" d="M228 344H280" {...line} strokeWidth={12} />;
    case "sleep":
      return <path className="vdl-mouth" d="M244 346Q254 353 264 346" {...line} strokeWidth={10} />;
    case "wavy":
      return <path className="vdl-mouth" d="M218 348Q230 338 242 348T266 348T290 348" {...line} strokeWidth={10} />;
    case "sad":
      return <path className="vdl-mouth" d="M216 352Q254 328 292 352" {...line} strokeWidth={12} />;
  }
}

const SPARKLE = "M0 -34C4 -10 10 -4 34 0C10 4 4 10 0 34C-4 10 -10 4 -34 0C-10 -4 -4 -10 0 -34Z";
const STARS: [number, number, number][] = [
  [-14, 70, 1.5],
  [524, 40, 1.8],
  [536, 370, 1.2],
  [-26, 320, 1.3],
];

export function Extra({ name }: { name: ExtraName }) {
  switch (name) {
    case "waves":
      return (
        <g className="vdl-extra x-waves" fill="none" stroke="#FFC800" strokeWidth={12} strokeLinecap="round">
          <path className="vdl-wave" d="M512 180Q532 214 512 248" />
          <path className="vdl-wave" d="M538 156Q570 214 538 272" />
        </g>
      );
    case "dots":
      return (
        <g className="vdl-extra x-dots" fill="#FFFFFF">
          <circle className="vdl-dot" cx={430} cy={30} r={11} />
          <circle className="vdl-dot" cx={470} cy={2} r={15} />
          <circle className="vdl-dot" cx={516} cy={-28} r={20} />
        </g>
      );
    case "bang":
      return (
        <g className="vdl-extra x-bang">
          <circle cx={470} cy={34} r={40} fill="#FFC800" />
          <path d="M470 12V38" stroke="#241a00" strokeWidth={12} strokeLinecap="round" />
          <circle cx={470} cy={56} r={7} fill="#241a00" />
        </g>
      );
    case "zzz":
      return (
        <g className="vdl-extra x-zzz" fill="#FFC800" fontFamily="Outfit, sans-serif" fontWeight={800}>
          <text className="vdl-z" x={440} y={70} fontSize={56}>z</text>
          <text className="vdl-z" x={482} y={30} fontSize={72}>Z</text>
          <text className="vdl-z" x={530} y={-14} fontSize={88}>Z</text>
        </g>
      );
    case "stars":
      return (
        <g className="vdl-extra x-stars" fill="#FFC800">
          {STARS.map(([x, y, k]) => (
            <g key={`${x},${y}`} transform={`translate(${x} ${y}) scale(${k})`}>
              <path className="vdl-star" d={SPARKLE} />
            </g>
          ))}
        </g>
      );
    case "sweat":
      return (
        <g className="vdl-extra x-sweat">
          <path className="vdl-drop" d="M78 96C66 124 62 140 78 150C94 140 90 124 78 96Z" fill="#8FD3FF" />
        </g>
      );
  }
}
