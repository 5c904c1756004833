"""The benchmark suite's harness: launching the programs apart from everything else, reading their
memory, and the table of results."""
