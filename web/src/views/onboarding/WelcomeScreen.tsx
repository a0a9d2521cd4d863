// The first screen: Google sign-in, or local-only use when sign-in is not available here or an
// attempt failed (its text shows until the button is pressed again). The screen opens with its
// main button focused, as the wizard's steps do, so the first Enter moves on: sign-in where it can
// work, else the local-only use that is then the only way forward.
import { useLayoutEffect, useRef } from "react";
import { isNativeShell } from "../../bridge";
import { useStore } from "../../store";
import { googleClientConfigured } from "../../sync/googleSession";
import { APP_ICON } from "../icons/icons";
import { GoogleLogo } from "../icons/Logos";
import { startSignIn } from "./signInFlow";

export function WelcomeScreen() {
  const error = useStore((s) => s.authError);
  const signInHere = googleClientConfigured && isNativeShell;
  const offerLocal = !signInHere || error !== null;
  const google = useRef<HTMLButtonElement>(null);
  const local = useRef<HTMLButtonElement>(null);

  useLayoutEffect(() => {
    (signInHere ? google : local).current?.focus({ preventScroll: true });
  }, [signInHere]);

  return (
    <div className="wz anim" role="dialog" aria-label="Bienvenida a Vindle">
      <div className="wz-pad wz-center">
        <img className="hero" src={APP_ICON} alt="Vindle" />
        <h1 className="display">
          Hola, soy <em className="em">Vindle</em>
        </h1>
        <p className="lead">Notas, tareas y listas en un panel al costado de tu pantalla. Lo mismo en tu PC y en tu Mac.</p>
        <button type="button" ref={google} className="btn google" onClick={() => void startSignIn()}>
          <GoogleLogo />
          Continuar con Google
        </button>
        {error !== null && (
          <div className="err-box" role="alert">
            {error}
          </div>
        )}
        <p className="fine">Vindle guarda y sincroniza todo con tu cuenta de Google. No hay usuarios ni contraseñas propias.</p>
        <details className="what">
          <summary>¿Qué guarda Vindle en mi cuenta?</summary>
          <ul>
            <li>Tu nombre, correo y foto, para mostrarlos en la app.</li>
            <li>Tus notas, tareas y listas, en una carpeta privada de Vindle dentro de tu Google Drive.</li>
            <li>Vindle no puede ver ni tocar tus otros archivos de Drive.</li>
          </ul>
        </details>
        {offerLocal && (
          <button type="button" ref={local} className="btn ghost sm" onClick={() => useStore.getState().chooseLocalOnly()}>
            Usar sin cuenta (solo este equipo)
          </button>
        )}
      </div>
    </div>
  );
}
