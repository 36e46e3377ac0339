// The SDL2 window host (placeholder).
