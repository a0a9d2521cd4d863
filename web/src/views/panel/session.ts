// Whether the program holds a Google sign-in for this user: the native answer, false when sign-in
// is not available or the call fails.
import { invoke, isNativeShell } from "../../bridge";

export async function hasSession(): Promise<boolean> {
  if (!isNativeShell) return false;
  try {
    return (await invoke<boolean>("oauth_has_session")) === true;
  } catch {
    return false;
  }
}
