\WordlarkEntry{maink@{k}{K}{kay}{}{main}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{acrk@{k}{K}{kay}{}{acr}{x}{\WordlarkPage{n}{2}}|WordlarkNull}{0}
