// levelspan conversion (placeholder).
