\WordlarkEntry{maina@{a}{Alpha}{first letter}{}{main}{n}{\WordlarkPage{p}{2}}|WordlarkNull}{0}
