// The signature every slice shares: zustand's set and get plus the store's surroundings. A slice
// declares its fields and actions as one interface and returns their initial values.
import type { AppStore, StoreEnv } from "./types";

export type SetState = (partial: Partial<AppStore> | ((s: AppStore) => Partial<AppStore>)) => void;
export type GetState = () => AppStore;

export type Slice<T> = (set: SetState, get: GetState, env: StoreEnv) => T;
