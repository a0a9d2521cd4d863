// Set-up shared by the views' rendering tests: fake timers with the clock at a fixed moment, and
// after each test the rendered tree unmounted and the page's store reset.
import { cleanup } from "@testing-library/react";
import { afterEach, beforeEach, vi } from "vitest";
import { resetPageStore } from "../../store/testing";

export function renderTestsAt(now: number | Date): void {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(now);
  });
  afterEach(() => {
    cleanup();
    resetPageStore();
    vi.useRealTimers();
  });
}
