#!/usr/bin/env bash
# Checks the FITS tools' output with independent readers: a packed image file is made,
# unpackraw turns it into FITS and levelspan rescales that; both outputs must pass
# fitsverify without errors and must read back in astropy with the right shape and
# values. Usage: fits_check.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: fits_check.sh BUILD_DIR}" && pwd)
python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A packed image of known values: element n holds (n * 37 + 5) mod 4096, with the
# extremes 0 and 4095 present.
"$python" - "$work/image.ccd" <<'PY'
import sys
values = [(n * 37 + 5) % 4096 for n in range(31680)]
values[0], values[1] = 0, 4095
out = bytearray()
for k in range(0, len(values), 2):
    a, b = values[k], values[k + 1]
    out += bytes([a & 0xFF, ((a >> 8) & 0x0F) | (((b >> 8) & 0x0F) << 4), b & 0xFF])
open(sys.argv[1], "wb").write(out)
PY

"$build/unpackraw" "$work/image.ccd" "$work/image.fits"
"$build/levelspan" "$work/image.fits" "$work/spanned.fits" >"$work/levelspan.out"
grep -q '^Max=32760  Min=0$' "$work/levelspan.out"

for f in image.fits spanned.fits; do
  report=$(fitsverify "$work/$f" || true)
  if ! grep -q 'Verification found [0-9]* warning(s) and 0 error(s)' <<<"$report"; then
    echo "fitsverify rejects $f:" >&2
    echo "$report" >&2
    exit 1
  fi
done

"$python" - "$work" <<'PY'
import sys
import numpy as np
from astropy.io import fits

work = sys.argv[1]
values = np.array([(n * 37 + 5) % 4096 for n in range(31680)], dtype=np.int64)
values[0], values[1] = 0, 4095
expected = (values * 8).reshape(165, 192)

with fits.open(f"{work}/image.fits") as hdul:
    assert len(hdul) == 1, len(hdul)
    header, data = hdul[0].header, hdul[0].data
    assert header["BITPIX"] == 16 and header["NAXIS1"] == 192 and header["NAXIS2"] == 165
    assert data.shape == (165, 192), data.shape
    assert np.array_equal(data.astype(np.int64), expected), "unpackraw data differ"

lo, hi = expected.min(), expected.max()
alfa = 32766.0 / (hi - lo)
rescaled = np.trunc((expected - lo) * alfa + 1).astype(np.int64)
with fits.open(f"{work}/spanned.fits") as hdul:
    data = hdul[0].data
    assert data.shape == (165, 192), data.shape
    assert np.array_equal(data.astype(np.int64), rescaled), "levelspan data differ"
    assert data.min() == 1 and data.max() == 32767
PY
echo "fits check passed"
