// The source of the precompiled-header target: it only carries the header.
