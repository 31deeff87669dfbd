\WordlarkEntry{Lk@{k}{K}{first}{}{L}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{Lk@{k}{K}{second}{}{L}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
