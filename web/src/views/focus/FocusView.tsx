// The detail view "Enfoque": the focus timer's tool and the countdown timers' tool. The engine
// keeps running while the view is closed; the view only shows its state and calls its controls.
import { useStore } from "../../store";
import { DetailHeader } from "../../ui/DetailHeader";
import { PomodoroTool } from "./PomodoroTool";
import { TimersTool } from "./TimersTool";

export function FocusView() {
  return (
    <>
      <DetailHeader title="Enfoque" eyebrow="Bloques de concentración y temporizadores" onClose={() => useStore.getState().closeDetail()} />
      <div className="d-body">
        <div className="tools">
          <PomodoroTool />
          <TimersTool />
        </div>
      </div>
    </>
  );
}
