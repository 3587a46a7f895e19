// Just enough PNG for comparing pictures: decodes 8-bit grey, RGB and RGBA (with or without
// alpha), non-interlaced, into RGBA rows.
"use strict";
const zlib = require("zlib");

function decodePng(buffer) {
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  if (!buffer.subarray(0, 8).equals(signature)) throw new Error("not a PNG file");
  let offset = 8;
  let width = 0, height = 0, depth = 0, colourType = 0, interlace = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const kind = buffer.toString("ascii", offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (kind === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      colourType = body[9];
      interlace = body[12];
    } else if (kind === "IDAT") {
      data.push(body);
    } else if (kind === "IEND") {
      break;
    }
    offset += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[colourType];
  if (depth !== 8 || !channels || interlace !== 0) {
    throw new Error(`unsupported PNG (depth ${depth}, colour type ${colourType}, interlace ${interlace})`);
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? line[i - channels] : 0;
      const up = previous[i];
      const upLeft = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = left;
      else if (filter === 2) add = up;
      else if (filter === 3) add = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      line[i] = (line[i] + add) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      const source = x * channels;
      const target = (y * width + x) * 4;
      if (channels <= 2) {
        pixels[target] = pixels[target + 1] = pixels[target + 2] = line[source];
        pixels[target + 3] = channels === 2 ? line[source + 1] : 255;
      } else {
        pixels[target] = line[source];
        pixels[target + 1] = line[source + 1];
        pixels[target + 2] = line[source + 2];
        pixels[target + 3] = channels === 4 ? line[source + 3] : 255;
      }
    }
    previous = line;
  }
  return { width, height, pixels };
}

// How far apart two same-sized pictures are: the mean absolute difference of the colour
// channels (0..255), the share of pixels whose largest channel difference exceeds `far`, and
// the worst `tile` x `tile` square's mean difference with its corner (a missing word or icon is
// small against the whole picture, but not against its square).
function comparePictures(a, b, far = 48, tile = 24) {
  if (a.width !== b.width || a.height !== b.height) {
    throw new Error(`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  }
  let total = 0;
  let farPixels = 0;
  for (let i = 0; i < a.pixels.length; i += 4) {
    let largest = 0;
    for (let c = 0; c < 3; ++c) {
      const difference = Math.abs(a.pixels[i + c] - b.pixels[i + c]);
      total += difference;
      largest = Math.max(largest, difference);
    }
    if (largest > far) farPixels++;
  }
  const count = a.width * a.height;
  return { meanDifference: total / (count * 3), farShare: farPixels / count, ...worstTile(a, b, tile) };
}

function worstTile(a, b, tile) {
  let worst = { worstTileDifference: 0, worstTileAt: [0, 0] };
  for (let top = 0; top < a.height; top += tile) {
    for (let left = 0; left < a.width; left += tile) {
      let total = 0;
      let pixels = 0;
      for (let y = top; y < Math.min(top + tile, a.height); y++) {
        for (let x = left; x < Math.min(left + tile, a.width); x++) {
          const i = (y * a.width + x) * 4;
          for (let c = 0; c < 3; ++c) total += Math.abs(a.pixels[i + c] - b.pixels[i + c]);
          pixels++;
        }
      }
      const mean = total / (pixels * 3);
      if (mean > worst.worstTileDifference) worst = { worstTileDifference: mean, worstTileAt: [left, top] };
    }
  }
  return worst;
}

module.exports = { decodePng, comparePictures };
