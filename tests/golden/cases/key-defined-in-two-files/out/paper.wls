\WordlarkEntry{maink@{k}{K}{first}{}{main}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{acrk@{k}{K}{first}{}{acr}{x}{\WordlarkPage{n}{2}}|WordlarkNull}{0}
