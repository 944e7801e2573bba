# Filled in with the first tests.
