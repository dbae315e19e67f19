"""What the tools and the tests read alike: the menu's shared facts and its BMP artwork.

    from kelvaro import bmp, facts

Importable by name when run through tests/harness/py, which puts tools/ on the path.
"""
