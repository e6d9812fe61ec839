// Keeps each game library non-empty while its folders fill up.
