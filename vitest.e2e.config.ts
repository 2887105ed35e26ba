import { defineConfig } from 'vitest/config';

// End-to-end suites drive real browsers and the real window: one file at a time, generous limits.
export default defineConfig({
  test: {
    include: ['tests/e2e/**/*.e2e.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 120_000,
    // What the page draws after an event is polled for: up to 10 s on a slow or busy machine.
    expect: { poll: { timeout: 10_000 } },
  },
});
