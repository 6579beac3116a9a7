// A slow mobile link in front of a local server, shared by all connections (the page's and the
// service worker's alike, which the browser's own emulation leaves unthrottled): each
// connection opens one round trip late, and the server's bytes leave in order at the link's rate.
import { connect, createServer } from "node:net";

export function slowLink(port, bitsPerSecond, roundTripMs) {
  const queue = [];
  const tick = 10;  // ms
  const timer = setInterval(() => {
    let budget = bitsPerSecond / 8 * tick / 1000;
    while (budget > 0 && queue.length && queue[0].at <= Date.now()) {
      const q = queue[0];
      const n = Math.min(budget, q.data.length);
      if (!q.to.destroyed) q.to.write(q.data.subarray(0, n));
      budget -= n;
      if (n === q.data.length) queue.shift(); else q.data = q.data.subarray(n);
    }
  }, tick);
  return new Promise((ok) => {
    const proxy = createServer((client) => setTimeout(() => {
      const upstream = connect(port, "127.0.0.1");
      client.on("data", (d) => upstream.write(d));
      upstream.on("data", (d) => queue.push({ to: client, data: d, at: Date.now() + roundTripMs / 2 }));
      const close = () => { client.destroy(); upstream.destroy(); };
      client.on("error", close).on("close", close);
      upstream.on("error", close).on("end", () => {
        const wait = setInterval(() => {
          if (queue.some((q) => q.to === client)) return;
          clearInterval(wait);
          client.end();
        }, tick);
      });
    }, roundTripMs));
    proxy.on("close", () => clearInterval(timer));
    proxy.listen(0, "127.0.0.1", () => ok(proxy));
  });
}
