# Font data embedded at build time (filled in by the font generator step).
set(CCD_FONT_SOURCES)
