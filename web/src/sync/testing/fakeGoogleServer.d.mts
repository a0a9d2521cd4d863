// Types of fakeGoogleServer.mjs.
export interface RecordedRequest {
  method: string;
  path: string;
  headers: Record<string, string>;
  body: string;
}

export interface StoredDriveFile {
  id: string;
  name: string;
  mimeType: string;
  parents: string[];
  modifiedTime: string;
  content: string;
}

export interface FakeGoogle {
  base: string;
  /** The host configuration's endpoint fields, pointed at this server. */
  config: { googleAuthUrl: string; googleDriveUrl: string; googleUploadUrl: string };
  control(command: Record<string, unknown>): Promise<{ created: string[] } & Record<string, unknown>>;
  requests(): Promise<RecordedRequest[]>;
  driveFiles(): Promise<StoredDriveFile[]>;
  /** A refresh answer of the token endpoint: a fresh access token the Drive side accepts. */
  refresh(): Promise<{ access_token: string; expires_in: number; id_token?: string }>;
  stop(): Promise<void>;
}

export function startFakeGoogle(): Promise<FakeGoogle>;
