"""Tarbo's content generators: art, sound, tables, levels, skeletons and layouts.

Everything here is deterministic: the same sources give the same bytes on every machine
(no wall clock, no library random numbers, no transcendental functions from the C library).
"""
