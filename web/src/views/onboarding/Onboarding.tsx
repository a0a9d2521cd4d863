// The onboarding window, shown while the stage is not "app": the welcome, the sign-in and the
// setup wizard.
import { useStore } from "../../store";
import { AuthScreen } from "./AuthScreen";
import { SetupWizard } from "./SetupWizard";
import { WelcomeScreen } from "./WelcomeScreen";

export function Onboarding() {
  const stage = useStore((s) => s.stage);
  if (stage === "welcome") return <WelcomeScreen />;
  if (stage === "auth") return <AuthScreen />;
  if (stage === "setup") return <SetupWizard />;
  return null;
}
