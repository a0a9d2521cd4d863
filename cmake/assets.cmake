# Placeholder until the asset embedder lands: an empty asset library.
add_library(vindle_assets INTERFACE)
