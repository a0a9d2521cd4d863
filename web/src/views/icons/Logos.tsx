// Third-party marks: Google's sign-in "G" and the logos of the cloud storage providers that link
// attachments name.

export function GoogleLogo({ size = 20 }: { size?: number }) {
  return (
    <svg width={size} height={size} viewBox="0 0 48 48" aria-hidden="true">
      <path
        fill="#FFC107"
        d="M43.611 20.083H42V20H24v8h11.303c-1.649 4.657-6.08 8-11.303 8-6.627 0-12-5.373-12-12s5.373-12 12-12c3.059 0 5.842 1.154 7.961 3.039l5.657-5.657C34.046 6.053 29.268 4 24 4 12.955 4 4 12.955 4 24s8.955 20 20 20 20-8.955 20-20c0-1.341-.138-2.65-.389-3.917z"
      />
      <path
        fill="#FF3D00"
        d="m6.306 14.691 6.571 4.819C14.655 15.108 18.961 12 24 12c3.059 0 5.842 1.154 7.961 3.039l5.657-5.657C34.046 6.053 29.268 4 24 4 16.318 4 9.656 8.337 6.306 14.691z"
      />
      <path
        fill="#4CAF50"
        d="M24 44c5.166 0 9.86-1.977 13.409-5.192l-6.19-5.238A11.91 11.91 0 0 1 24 36c-5.202 0-9.619-3.317-11.283-7.946l-6.522 5.025C9.505 39.556 16.227 44 24 44z"
      />
      <path
        fill="#1976D2"
        d="M43.611 20.083H42V20H24v8h11.303a12.04 12.04 0 0 1-4.087 5.571l.003-.002 6.19 5.238C36.971 39.205 44 34 44 24c0-1.341-.138-2.65-.389-3.917z"
      />
    </svg>
  );
}

const CLOUD = "M19 18.5H7.2a5 5 0 1 1 1.3-9.85A6 6 0 0 1 19.6 10.6 4 4 0 0 1 19 18.5z";

function providerPaths(provider: string) {
  switch (provider) {
    case "gdrive":
      return (
        <>
          <path fill="#0F9D58" d="M8.2 3 1.5 14.6 4.8 20.4 11.5 8.8z" />
          <path fill="#FFC107" d="M8.2 3h7.6l6.7 11.6h-7.6z" />
          <path fill="#4285F4" d="M4.8 20.4 8.1 14.6h14.4l-3.3 5.8z" />
        </>
      );
    case "dropbox":
      return (
        <path
          fill="#0061FF"
          d="M7 3 2 6.3l5 3.2 5-3.2zm10 0-5 3.3 5 3.2 5-3.2zM2 12.7l5 3.2 5-3.2-5-3.2zm15-3.2-5 3.2 5 3.2 5-3.2zM7 17l5 3.2 5-3.2-5-3.2z"
        />
      );
    case "onedrive":
      return <path fill="#0A64D8" d={CLOUD} />;
    default:
      return <path fill="#8E8E93" d={CLOUD} />;
  }
}

/** A provider's logo; an unknown provider gets the grey cloud. */
export function ProviderLogo({ provider, size = 18 }: { provider: string; size?: number }) {
  return (
    <svg
      className="prov-logo"
      data-provider={provider}
      width={size}
      height={size}
      viewBox="0 0 24 24"
      style={{ flexShrink: 0 }}
      aria-hidden="true"
    >
      {providerPaths(provider)}
    </svg>
  );
}
