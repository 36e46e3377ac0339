#!/usr/bin/env bash
# Checks the FITS tools' output with independent readers: a packed image file is made,
# unpackraw turns it into FITS and levelspan rescales that; both outputs must pass
# fitsverify without errors and must read back in astropy with the right shape and
# values. The same with card files beside the packed image: one the station writes when
# it saves an exposure, and tests/fixtures/unpackraw_cards.hdr, which has lines that
# must be left out; astropy must find the copied cards.
# Usage: fits_check.sh BUILD_DIR
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
source "$source_dir/tests/scripts/lib/setup.sh"
use_build_dir "${1:?usage: fits_check.sh BUILD_DIR}"
need_tools fitsverify
python=/usr/bin/python3
enter_scratch_dir
fail() {
  echo "fits check: $*" >&2
  exit 1
}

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

# The station saves a 2-second exposure, and its card file beside it, in the work folder.
cat >"$work/save.keys" <<'KEYS'
Down Enter                      # INITIALIZE
Enter                           # Get bias data
Esc
Down Enter                      # EXPOSE
Down Enter "2" Enter            # exposure time 2 s
Up Enter                        # Make exposure
Esc
Down Down Down Enter            # SAVE/LOAD
Enter "station.ccd" Enter       # Save image
KEYS
(cd "$work" && "$build/ccdstation" --headless --clock=virtual --keys=save.keys)
[ -f "$work/station.ccd.hdr" ] || fail "the station saved no card file"
cp "$work/image.ccd" "$work/carded.ccd"
cp "$source_dir/tests/fixtures/unpackraw_cards.hdr" "$work/carded.ccd.hdr"

"$build/unpackraw" "$work/image.ccd" "$work/image.fits"
"$build/levelspan" "$work/image.fits" "$work/spanned.fits" >"$work/levelspan.out"
grep -q '^Max=32760  Min=0$' "$work/levelspan.out" || fail "levelspan printed other levels"
[ "$(stat -c %s "$work/image.fits")" -eq 66240 ] || fail "image.fits is not 66,240 bytes"
"$build/unpackraw" "$work/station.ccd" "$work/station.fits" >"$work/station.out"
[ ! -s "$work/station.out" ] || fail "unpackraw warns of the station's card file"
"$build/levelspan" "$work/station.fits" "$work/station_spanned.fits" >/dev/null
"$build/unpackraw" "$work/carded.ccd" "$work/carded.fits" >"$work/carded.out"
[ "$(grep -c '^Aviso: linha .* ignorada' "$work/carded.out")" -eq 4 ] ||
  fail "unpackraw names other lines of the card file than its four bad ones"
"$build/levelspan" "$work/carded.fits" "$work/carded_spanned.fits" >/dev/null
# Keywords FITS allows only in a table's or random groups' header: each is left out and
# named, so that the output still verifies.
cp "$work/image.ccd" "$work/tables.ccd"
printf '%-80s\n' "PTYPE1  = 'UU'" "PSCAL1  = 2.0" "PZERO1  = 1.0" "TCTYP1  = 'RA---TAN'" \
  "TCUNI1  = 'deg'" "TCRPX1  = 1.0" "TCRVL1AB= 1.0" "TCDLT1  = 1.0" "TCROT1  = 1.0" \
  "TFORM1AB= 'I'" >"$work/tables.ccd.hdr"
"$build/unpackraw" "$work/tables.ccd" "$work/tables.fits" >"$work/tables.out"
[ "$(grep -c '^Aviso: linha .* descreve os dados$' "$work/tables.out")" -eq 10 ] ||
  fail "unpackraw copies a table's or random groups' keyword"

# Unsigned 16-bit values as astropy (and most camera software) writes them: BZERO = 32768.
"$python" -c "import sys, numpy as np; from astropy.io import fits; \
fits.PrimaryHDU(np.array([[0, 1000, 65535], [7, 40000, 2]], dtype=np.uint16)).writeto(sys.argv[1])" \
  "$work/unsigned.fits"
"$build/levelspan" "$work/unsigned.fits" "$work/unsigned_spanned.fits" >"$work/unsigned.out"
grep -q '^Max=65535  Min=0$' "$work/unsigned.out" || fail "levelspan printed other unsigned levels"
# A file with checksums, a stated range and an undefined pixel: the output's checksums
# must not claim a sum the rescale broke, its range must be the new one, and the
# undefined pixel must stay undefined and out of the levels.
"$python" -c "import sys, numpy as np; from astropy.io import fits; \
d = np.array([[-32768, 100], [200, 300]], dtype=np.int16); h = fits.PrimaryHDU(d); \
h.header['BLANK'] = -32768; h.header['DATAMIN'] = 100; h.header['DATAMAX'] = 300; \
h.writeto(sys.argv[1], checksum=True)" "$work/summed.fits"
"$build/levelspan" "$work/summed.fits" "$work/summed_spanned.fits" >"$work/summed.out"
grep -q '^Max=300  Min=100$' "$work/summed.out" || fail "levelspan counted the BLANK pixel"

for f in image.fits spanned.fits station.fits station_spanned.fits carded.fits carded_spanned.fits \
  tables.fits unsigned_spanned.fits summed_spanned.fits; do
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
    assert "EXPTIME" not in hdul[0].header

# The station's exposure: its cards after the fixed ones, its values times 8.
packed = np.fromfile(f"{work}/station.ccd", dtype=np.uint8).reshape(-1, 3).astype(np.int64)
station = np.empty(31680, dtype=np.int64)
station[0::2] = packed[:, 0] | ((packed[:, 1] & 0x0F) << 8)
station[1::2] = packed[:, 2] | ((packed[:, 1] & 0xF0) << 4)
for name in ("station.fits", "station_spanned.fits"):
    with fits.open(f"{work}/{name}") as hdul:
        header, data = hdul[0].header, hdul[0].data
        assert header["EXPTIME"] == 2.0, header["EXPTIME"]
        assert header["DATE-OBS"].startswith("2000-01-01T"), header["DATE-OBS"]
        assert header["IMAGETYP"] == "LIGHT", header["IMAGETYP"]
        assert header["INSTRUME"] == "MORVA 2", header["INSTRUME"]
        assert list(header["HISTORY"]) == ["LIGHT 2.00 s read from the chip"], header["HISTORY"]
        comments = [str(c) for c in header["COMMENT"]]
        scale = "12-bit counts times 8" if name == "station.fits" else "levelspan rescaled counts"
        assert len(comments) == 1 and scale in comments[0], comments
        assert list(header.keys())[:10] == ["SIMPLE", "BITPIX", "NAXIS", "NAXIS1", "NAXIS2",
                                            "BSCALE", "CDELT1", "CDELT2", "CRVAL1", "CRVAL2"]
        assert data.shape == (165, 192), data.shape
        if name == "station.fits":
            assert np.array_equal(data.astype(np.int64), (station * 8).reshape(165, 192))

# The card file with lines left out: the rest copied, the data as without it.
with fits.open(f"{work}/carded.fits") as hdul:
    header, data = hdul[0].header, hdul[0].data
    assert header["OBJECT"] == "M 42" and header["EXPTIME"] == 30.5, header
    assert header["DATE-OBS"] == "2000-01-01T00:00:06.357", header["DATE-OBS"]
    assert len(header["HISTORY"]) == 24, len(header["HISTORY"])
    for left_out in ("BZERO", "CTYPE1", "TELESCOP"):
        assert left_out not in header, left_out
    assert np.array_equal(data.astype(np.int64), expected), "unpackraw data differ with cards"
with fits.open(f"{work}/carded_spanned.fits") as hdul:
    assert hdul[0].header["OBJECT"] == "M 42"
    assert np.array_equal(hdul[0].data.astype(np.int64), rescaled), "levelspan data differ"

# Unsigned values: rescaled as unsigned, read back through the unchanged BZERO.
unsigned = np.array([[0, 1000, 65535], [7, 40000, 2]], dtype=np.int64)
with fits.open(f"{work}/unsigned.fits") as before, fits.open(f"{work}/unsigned_spanned.fits") as after:
    assert before[0].header == after[0].header, "levelspan changed the header"
    expected_unsigned = np.trunc(unsigned * (32766.0 / 65535) + 1).astype(np.int64)
    assert np.array_equal(after[0].data.astype(np.int64), expected_unsigned), after[0].data

import warnings
with warnings.catch_warnings():
    warnings.simplefilter("error")
    with fits.open(f"{work}/summed_spanned.fits", checksum=True) as hdul:
        header, data = hdul[0].header, hdul[0].data
        assert np.isnan(data[0, 0]), data
        assert list(data.flatten()[1:]) == [1, 16384, 32767], data
        assert header["DATAMIN"] == 1 and header["DATAMAX"] == 32767, header
PY
echo "fits check passed"
