// The animated mascot: the violet bubble body with a face for one of twelve moods, blinking eyes
// whose lightning-bolt pupils follow the pointer, and a mood extra at larger sizes.
import { useEffect, useRef, useState } from "react";
import { EXTRA_MIN_SIZE, moodFor } from "./moods";
import { animateMascot } from "./motion";
import { Extra, Mouth } from "./parts";
import { trackPupils } from "./pupils";

export const MASCOT_BODY = "/vindle-cuerpo.png";
const EYE_X = [170, 339];
const BOLT = "19,-58.5 -34,11.5 1,11.5 -16,56.5 35,-13.5 1,-13.5";

let instances = 0;

export interface MascotProps {
  mood?: string;
  size?: number;
  follow?: boolean;
  className?: string;
}

export function Mascot({ mood = "contento", size = 40, follow = true, className }: MascotProps) {
  const [clipId] = useState(() => `vdl-eye-${++instances}`);
  // How far into its blink cycle this mascot starts (0 to 3 s, in hundredths), so that several
  // mascots never blink together.
  const [blinkLead] = useState(() => Math.round(Math.random() * 300) * 10);
  const ref = useRef<SVGSVGElement>(null);
  const { name, face } = moodFor(mood);

  useEffect(() => {
    if (!follow || !ref.current) return;
    return trackPupils(ref.current);
  }, [follow]);

  useEffect(() => (ref.current ? animateMascot(ref.current, blinkLead) : undefined), [blinkLead]);

  const [lx, ly] = face.look;
  const cls = ["vdl", `m-${name}`, className].filter(Boolean).join(" ");

  return (
    <svg ref={ref} className={cls} width={size} height={size} viewBox="-60 -60 632 632" role="img" aria-label="Vindle">
      <clipPath id={clipId}>
        <rect x={-42} y={-94} width={84} height={188} rx={42} />
      </clipPath>
      <g className="vdl-whole">
        <image href={MASCOT_BODY} x={0} y={0} width={512} height={512} />
        {face.blush && (
          <g className="vdl-blush" fill="#FF7AC6" opacity={0.45}>
            <ellipse cx={112} cy={300} rx={30} ry={15} />
            <ellipse cx={398} cy={300} rx={30} ry={15} />
          </g>
        )}
        {EYE_X.map((x) =>
          face.closed ? (
            <path key={x} className="vdl-eye closed" d={`M${x - 38} 236Q${x} 266 ${x + 38} 236`} fill="none"
              stroke="#FFFFFF" strokeWidth={17} strokeLinecap="round" />
          ) : (
            <g key={x} className="vdl-eye" transform={`translate(${x} ${217.5 + face.dy}) scale(${face.sx} ${face.sy})`}>
              <g className="vdl-blink" data-lead={blinkLead}>
                <rect x={-42} y={-94} width={84} height={188} rx={42} fill="#FCFCFC" />
                <g clipPath={`url(#${clipId})`}>
                  <g className="vdl-pupil" data-lx={lx} data-ly={ly} style={{ transform: `translate(${lx}px, ${ly}px)` }}>
                    <polygon className="vdl-bolt" points={BOLT} fill="#FFC800" stroke="#FFC800" strokeWidth={5}
                      strokeLinejoin="round" />
                  </g>
                </g>
              </g>
            </g>
          ),
        )}
        <Mouth name={face.mouth} />
      </g>
      {face.extra && size >= EXTRA_MIN_SIZE && <Extra name={face.extra} />}
    </svg>
  );
}
