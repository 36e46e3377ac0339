// unpackraw conversion (placeholder).
