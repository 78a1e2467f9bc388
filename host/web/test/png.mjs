// Reads the PNG files the tests compare: 8-bit grey, RGB or RGBA, not
// interlaced (what libpng writes for the native snapshots and prnview,
// and what Chromium writes for a canvas). Returns RGBA pixels.
import zlib from 'node:zlib';

const CHANNELS = { 0: 1, 2: 3, 6: 4 };

export function decodePng(buffer) {
  let pos = 8;
  let width = 0, height = 0, type = 0;
  const data = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos);
    const kind = buffer.toString('latin1', pos + 4, pos + 8);
    const body = buffer.subarray(pos + 8, pos + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      type = body[9];
      if (body[8] !== 8 || !(type in CHANNELS) || body[12] !== 0) throw new Error('unsupported PNG');
    } else if (kind === 'IDAT') {
      data.push(body);
    }
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const n = CHANNELS[type];
  const stride = width * n;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= n ? rows[y * stride + i - n] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + i] : 0;
      const c = i >= n && y > 0 ? rows[(y - 1) * stride + i - n] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rows[y * stride + i] = v & 0xff;
    }
  }
  const rgba = new Uint8Array(width * height * 4);
  for (let i = 0; i < width * height; i++) {
    const px = rows.subarray(i * n, i * n + n);
    rgba[i * 4] = px[0];
    rgba[i * 4 + 1] = n >= 3 ? px[1] : px[0];
    rgba[i * 4 + 2] = n >= 3 ? px[2] : px[0];
    rgba[i * 4 + 3] = n === 4 ? px[3] : 255;
  }
  return { width, height, rgba };
}
