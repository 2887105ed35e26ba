/**
 * Gives the event loop a turn (input, painting) between slices of a long computation. The
 * scheduler's own yield where the engine has one (the rest of the work then keeps its place ahead
 * of other tasks); otherwise a message through a channel, which, unlike a timer, is never clamped
 * or throttled.
 */
export function ceder(): Promise<void> {
  const planificateur = (globalThis as { scheduler?: { yield?: () => Promise<void> } }).scheduler;
  if (typeof planificateur?.yield === 'function') return planificateur.yield();
  return new Promise((ok) => {
    const canal = new MessageChannel();
    canal.port1.onmessage = () => {
      canal.port1.close();
      ok();
    };
    canal.port2.postMessage(null);
  });
}
