// Found before Qt's own header by the targets below the screens: every header of this module
// includes it, so any of them stops the compile here.
#error "kestrin: the platform, client and state layers use no widgets (docs/ARCHITECTURE.md)"
